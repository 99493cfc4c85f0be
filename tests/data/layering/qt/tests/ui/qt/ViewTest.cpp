#include <QtTest/QTest>
#include <QtWidgets/QTreeView>
