#pragma once
// The section builder of the five earliest structure versions. Those files
// write a data set with instances as one DATASET section per instance (the
// row carries the instance and request details, and the instance's lists
// stand under its own section), list the additional files of a file
// description as ADDFILES rows, and type operations by English codes with
// the receiving data set named by an instance. Every other section is built
// as the later versions build it.
#include "metadata/cfg/MDCreater.h"

namespace zavek {

class TMDCreater01 : public TMDCreater {
 public:
  using TMDCreater::TMDCreater;

  void CreateMetadata() override;
  void CreateSect_ODSMD(TMDODatasets& Target, PMDRSect Sect) override;
  void CreateSect_ODSMD_DS_VAR(TMDOVars& Target, PMDRSect Sect) override;
  void CreateSect_ODSMD_DS_RUL(TMDORules& Target, PMDRSect Sect) override;
  void CreateSect_ODSMD_DS_ERR(TMDOErrors& Target, PMDRSect Sect) override;
  void CreateSect_DFMD(TMDOFileSettings& Target, PMDRSect Sect) override;
  // Sect is the FILESETTINGS section; its ADDFILES children are read.
  void CreateSect_DFMD_FS_OBVO(TMDOFileSetting& Target, PMDRSect Sect) override;
  void CreateSect_OMD_ODS(TMDOOperations& Target, PMDRSect Sect) override;

  // One data set, with its instances, from the DATASET sections of one Id.
  void CreateSect_ODSMD_DSInfo(const TMDCreate01_DSInfo& Info);

 private:
  void AddFieldLink(TMDOOperation& Op, PMDRRow Row, bool WithNumber);
};

}  // namespace zavek
