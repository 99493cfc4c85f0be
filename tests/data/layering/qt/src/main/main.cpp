#include <QtWidgets/QApplication>
