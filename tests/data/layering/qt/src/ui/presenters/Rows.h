#pragma once
#include <QtCore/QString>
#include <string>
