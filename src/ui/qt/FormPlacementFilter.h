#pragma once
// The form-placement store of a window: it opens where the user left it
// (ui/presenters/common/FormPlacement.h) and its place is kept each time it hides.
// A place on no screen of this desktop is not taken.
//
//   InstallFormPlacement(*this, "TFormMemoryAvailable");   // in the constructor
#include <optional>
#include <string>

class QWidget;

namespace zavek {

class ISettings;
struct TWindowPlace;

// Into the settings given, or the user's settings file of the program's
// services; nothing without either.
void InstallFormPlacement(QWidget& Window, const std::string& FormName, ISettings* Settings = nullptr);

}  // namespace zavek
