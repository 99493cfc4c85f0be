/*
 * Hands out one integrity object and one facade, each a function-local static built on first use,
 * and puts their addresses into the given services.
 */
#include "project/SessionAdapters.h"

#include "project/SessionFacade.h"
#include "project/SessionIntegrity.h"

namespace zavek {

TSessionIntegrity& ProjectSessionIntegrity() {
  static TSessionIntegrity integrity;
  return integrity;
}

TSessionFacade& ProjectSessionFacade() {
  static TSessionFacade facade;
  return facade;
}

void InstallProjectSessionServices(TSessionServices& Services) {
  Services.Integrity = &ProjectSessionIntegrity();
  Services.Facade = &ProjectSessionFacade();
}

}  // namespace zavek
