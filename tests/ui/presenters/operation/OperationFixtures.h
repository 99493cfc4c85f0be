/*
 * Builds a project in memory and reads parts of it back as short text, so that a test can compare
 * a whole list with one string. Data sets come first, then an operation over them, then its links,
 * which name sets, fields and indexes by text. The builders return references to objects the
 * project holds, so later changes through them reach the project. The static helpers need just a
 * data set or an operation, and so work on a dialog's copy too.
 */
#pragma once
// Small projects for the operation designer's tests: a loaded data set and
// external ones with named fields, one operation reading them in order.
#include <initializer_list>
#include <string>

#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "project/ProjectTestSupport.h"

namespace zavek::test {

struct TOperationProject {
  // Runs before a test can add anything, though after the Project member itself is constructed.
  TOperationProject() { RegisterProjectClasses(); }

  TMDDatasetBase& Loaded(const std::string& Name, std::initializer_list<const char*> Fields, const std::string& Caption = "Итог") {
    TMDDatasetBase& DS = Project.AddNewDatasetBase();
    DS.SetMDName(Name);
    DS.SetMDCaption(Caption);
    for (const char* f : Fields) DS.AddField()->SetMDName(f);
    return DS;
  }
  TMDDataSetKO& External(const std::string& Name, std::initializer_list<const char*> Fields) {
    TMDDataSetKO& DS = Project.AddNewDatasetKO();
    DS.SetMDName(Name);
    DS.SetMDCaption("Набор " + Name);
    // The order of the names is the order of the fields, so with {"A", "B"} field 1 is B.
    for (const char* f : Fields) DS.AddField()->SetMDName(f);
    return DS;
  }
  // A new operation reading the data sets in this order.
  TMDDSLink& Operation(std::initializer_list<TMDDataSet*> Sets) {
    TMDDSLink& Op = Project.Links().AddNew<TMDDSLink>();
    // The order given sets each data set's place, counted from 0.
    for (TMDDataSet* DS : Sets) Op.AddDS(*DS);
    return Op;
  }
  static TMDItemIndex& Index(TMDDataSetKO& DS, const std::string& Name, const std::string& Expression) {
    TMDItemIndex* I = DS.CollectIndexes().AddItemIndex(Name);
    // An empty Expression leaves the index without key expressions; otherwise it gets exactly one,
    // stored as written, spaces included.
    if (!Expression.empty()) I->CollectKeyExpressions().AddKeyExpression("EXPR_001")->Expression = Expression;
    return *I;
  }
  // The names are stored as given, without looking them up in the project.
  static TMDItemFieldKeyLinks& KeyLink(TMDDSLink& Op, const char* DS1, const char* F1, const char* DS2, const char* F2,
                                       int Number = -1) {
    TMDItemFieldKeyLinks& L = *Op.CollectFieldLinks().AddItemIndexLinks();
    L.DatasetKO1Id = DS1;
    L.DatasetKO1FieldId = F1;
    L.DatasetKO2Id = DS2;
    L.DatasetKO2FieldId = F2;
    L.DatasetKO1FieldNum = Number;
    return L;
  }
  static TMDItemIndexLinks& IndexLink(TMDDSLink& Op, const char* DS1, const char* I1, const char* DS2, const char* I2) {
    TMDItemIndexLinks& L = *Op.CollectIndexLinks().AddItemIndexLinks();
    L.DatasetKO1Id = DS1;
    L.DatasetKO1IndexId = I1;
    L.DatasetKO2Id = DS2;
    L.DatasetKO2IndexId = I2;
    return L;
  }
  static std::string KeyFields(const TMDDataSetKO& DS) {
    std::string Text;
    for (const auto& k : DS.ListKeyField()) Text += (Text.empty() ? "" : ",") + k.Name;
    return Text;
  }
  static std::string IndexNames(const TMDDataSetKO& DS) {
    std::string Text;
    // A set without indexes gives an empty string, which tests compare with after deletions.
    for (int i = 0; i < DS.CollectIndexes().Count(); ++i)
      Text += (i ? "," : "") + DS.CollectIndexes().GetItemIndex(i)->MDName();
    return Text;
  }
  // "DS1.A=DS2.X" per key-field link, joined by ";".
  static std::string KeyLinks(const TMDDSLink& Op) {
    std::string Text;
    for (int i = 0; i < Op.CollectFieldLinks().Count(); ++i) {
      const TMDItemFieldKeyLinks* L = Op.CollectFieldLinks().GetItemIndexLinks(i);
      Text += (i ? ";" : "") + L->DatasetKO1Id + "." + L->DatasetKO1FieldId + "=" + L->DatasetKO2Id + "." +
              L->DatasetKO2FieldId;
    }
    return Text;
  }
  // Same form as KeyLinks, with index names in place of fields. A side left unset still prints its
  // dot, as in "DS1.INDEX_001=.".
  static std::string IndexLinks(const TMDDSLink& Op) {
    std::string Text;
    for (int i = 0; i < Op.CollectIndexLinks().Count(); ++i) {
      const TMDItemIndexLinks* L = Op.CollectIndexLinks().GetItemIndexLinks(i);
      Text += (i ? ";" : "") + L->DatasetKO1Id + "." + L->DatasetKO1IndexId + "=" + L->DatasetKO2Id + "." +
              L->DatasetKO2IndexId;
    }
    return Text;
  }

  TTestProject Project;
};

}  // namespace zavek::test
