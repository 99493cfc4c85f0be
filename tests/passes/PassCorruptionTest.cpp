// Damaged files of every format through the operation pass and the index
// pass with the real field conversion, with and without a record format
// definition: flipped bytes, inserted NUL, "<", broken UTF-8 and cuts. Only
// findings and the program's own exceptions may come out, never a crash or a
// hang (the test runs under AddressSanitizer too), and every value stays in
// its field's buffer.
#include <gtest/gtest.h>

#include <random>

#include "PassRig.h"

namespace zavek::test {
namespace {

using zavek::testing::TMemoryReader;

const std::string kText = " 12 |Ann| note |12.50|x\r\n7|\"B|ob\"||1,5|y\r\n|||||\r\n1|2\r\n";
const std::string kXml =
    "<Table><Rec RecID=\"1\"><F1>1</F1><F2>Ив&amp;</F2><F4>1.5</F4></Rec>\r\n"
    "<Rec RecID=\"2\"><F1>x</F1><RCR_EXCEPTION>e</RCR_EXCEPTION></Rec></Table>";
const std::string kDbf = " 1ab   cd  12.5  hello  2xy   zz  abcd   ok   *3de   fg   1.25  del  ";

template <class TPass>
void ReadDamaged(TPassRig& rig, TPass& p, enumFormatFile fmt, const std::string& data, uint32_t seed) {
  p.InitFF(fmt);
  p.SetHdrRowsCntTXT(0);
  p.SetQuoteCH('"');
  if (fmt == ffDBF) p.SetDBFInfo(3, 22);
  TMemoryReader reader(data, 1 + static_cast<int32_t>(seed % 13), seed);
  p.OpenBuffMan(&reader);
  p.InitRead();
  try {
    p.Execute();
  } catch (const Exception&) {
    // A read error with the program's message: allowed.
  }
  for (const auto& f : rig.KO->Fields) {
    const TMDODatasetKOField& k = *f->fFieldKO;
    ASSERT_GE(k.ValueStrSrcLen, 0);
    ASSERT_LT(k.ValueStrSrcLen, TMDODatasetKOField::kValueBufferSize);
    ASSERT_LT(k.ValueStringLen, TMDODatasetKOField::kValueBufferSize);
  }
  p.Reset();
  rig.Op->SetRowStateDSKO(rsCorrect);
}

TEST(PassCorruption, DamagedFilesGiveFindingsNeverACrash) {
  TPassRig rig;
  const TMDEField_UsedKindSet all{fukDSKOFieldData, fukDSKOFieldIndexA, fukDSKOFieldIndexB};
  rig.SetUses({all, all, all, all, all});
  for (const auto& f : rig.KO->Fields) f->fFieldKO->FieldKind = fkFieldElement;
  rig.KO->DBFFieldLens = {2, 4, 4, 6, 6};
  const std::string inserts[] = {std::string(1, '\0'), "\x1a", "<", "\xD0", "|", "\r\n", "\""};
  std::mt19937 rng(20261217);
  for (enumFormatFile fmt : {ffTXT, ffDBF, ffXML}) {
    const std::string& base = fmt == ffTXT ? kText : fmt == ffDBF ? kDbf : kXml;
    for (uint32_t round = 0; round < 120; ++round) {
      SCOPED_TRACE(round);
      std::string data = base;
      const int flips = 1 + static_cast<int>(rng() % 4);
      for (int i = 0; i < flips; ++i) data[rng() % data.size()] ^= static_cast<char>(1 + rng() % 255);
      data.insert(rng() % (data.size() + 1), inserts[rng() % std::size(inserts)]);
      if (round % 5 == 0) data.resize(rng() % (data.size() + 1));
      const bool formatDef = round % 3 == 0 && fmt == ffTXT;
      rig.FileSetting().FormatDefOn = formatDef ? fdoSetOn : fdoSetOff;
      rig.KO->FormatDef = "!1|!2|!3{0,5}|!4(#{1,3}(.#{1,2}){0,1})|!5";
      rig.KO->FormatDefLen = static_cast<int32_t>(rig.KO->FormatDef.size());
      if (round % 2 == 0) {
        TFSmartParserOper p(rig.Md.get());
        p.Init(rig.Op, rig.KO, &rig.Agent, true);
        ReadDamaged(rig, p, fmt, data, round);
      } else {
        TFSmartParserIndex p(rig.Md.get());
        p.Init(rig.Op, &rig.Agent);
        ReadDamaged(rig, p, fmt, data, round);
      }
      rig.Agent.Findings.clear();
    }
  }
}

}  // namespace
}  // namespace zavek::test
