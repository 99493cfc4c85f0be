/*
 * Collects the distinct MDBlockName values of the file settings. Each name is looked up linearly
 * in the result so far, which keeps the order of first appearance: A, B, A gives A, B.
 */
#include "metadata/cfg/MDBlockNames.h"

#include <algorithm>

#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"

namespace zavek {

void GetUniqueMDBlockNamesOfList(const TMDOFileSettings& FileSettings, TArrayOfString& List) {
  List.clear();
  for (int32_t i = 0; i < FileSettings.GetCount(); ++i) {
    const std::string& name = FileSettings.Items(i)->MDBlockName;
    if (std::find(List.begin(), List.end(), name) == List.end()) List.push_back(name);
  }
}

void GetUniqueMDBlockNames(const TMDOMetadata& Metadata, TArrayOfString& List) {
  GetUniqueMDBlockNamesOfList(Metadata.FileSettings(), List);
}

}  // namespace zavek
