#pragma once
// "Добавить", "Изменить" and "Удалить" of the request data sets on the
// linking page. A request data set is a virtual data set of the project that
// stands for an information request; the page shows it through the external
// reference of its virtual link. Each command changes the project only after
// the request dialog said OK or the user confirmed; the caller rebuilds the
// right tree when a command returns true (or a data set).
//
//   auto dialog = [](TMDItemInstance& i) { return ShowRequestInfoEdit(i); };
//   if (TMDDatasetBase* ds = AddRequestDataSet(project, dialog)) rebuild();
#include <functional>

namespace zavek {

class TMDDatasetBase;
class TMDDatasetURL;
class TMDDSLink;
class TMDItemInstance;
class TMDProject;

using TRequestInfoDialog = std::function<int(TMDItemInstance&)>;

// A new request data set: the next free virtual name, the version of the
// decision and an unknown structure, its request named (and identified) by
// the name with "_RI"; Dialog on its instance (1: OK). After OK the data set
// stays in the project with a virtual link of its two references; after any
// other answer nothing is left of it and none is returned.
TMDDatasetBase* AddRequestDataSet(TMDProject& Project, const TRequestInfoDialog& Dialog);

// The request of the data set that the reference names, in the dialog;
// true after OK. False, with no dialog, when the project lacks the set.
bool EditRequestDataSet(TMDProject& Project, const TMDDatasetURL& Reference, const TRequestInfoDialog& Dialog);

// "Удалить набор данных "%s"?" with the data set's caption; "Да" unlinks the
// reference's files, drops the link that holds the reference and the data
// set. True when something was removed: the reference is gone then, and the
// caller deletes its node.
bool DeleteRequestDataSet(TMDProject& Project, TMDDatasetURL& Reference);

// The virtual link of a request data set: a base and an external reference,
// both to the set, added to the project's links.
TMDDSLink& AddRequestLink(TMDProject& Project, const TMDDatasetBase& DataSet);

}  // namespace zavek
