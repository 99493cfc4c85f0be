#include <QtWidgets/QTreeView>
#include <QTreeView>
#include <QtWidgets>
#include "ui/presenters/Rows.h"
