#pragma once
// The classes of this area that the project files name: registered so that
// "Project.xml" and "ReestrQuery.xml" can recreate them.
namespace zavek {
void RegisterCarrierClasses();
void UnRegisterCarrierClasses();
}  // namespace zavek
