/*
 * Runs the checks for each kind of value over tables of accepted and refused texts, then compares
 * the quick number checks with the full conversion. CheckAll turns each UTF-8 row into
 * windows-1251 and passes it to Check, which makes work buffers of the exact size and calls
 * StCheckValue. The number tests call CheckNumberValue and CheckNumberSign directly. Both
 * comparisons use the texts of NumberTexts, which are the same in each run, so a failure can be
 * repeated.
 */
#include "Common/kernel/CheckValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Cp1251.h"
#include "platform/Exception.h"

namespace zavek {
namespace {

struct Case {
  EnumVariantValue kind;
  const char* value;  // UTF-8, converted to windows-1251
  bool ok;
  // Null passes no bank code, so an account is then judged by its form alone.
  const char* bic = nullptr;
};

// Work buffers of exactly the size the contract asks for, on the heap, so
// that a write past them is caught by the sanitizer build.
bool Check(EnumVariantValue kind, const std::string& value, const char* bic = nullptr) {
  const int size = CheckValueWorkSize(static_cast<int>(value.size()));
  std::vector<char> work1(static_cast<size_t>(size)), work2(static_cast<size_t>(size));
  return StCheckValue(work1.data(), work2.data(), size, kind, value.data(), static_cast<int>(value.size()), bic,
                      bic ? static_cast<int>(std::strlen(bic)) : 0);
}

void CheckAll(std::initializer_list<Case> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(VariantValueName(c.kind)) + " " + c.value + (c.bic ? std::string(" / ") + c.bic : ""));
    // The conversion matters for the rules on length: the two Cyrillic letters of a country code
    // take four bytes in UTF-8 but two here. The bank code is passed as it stands, so rows must
    // keep it to ASCII.
    EXPECT_EQ(c.ok, Check(c.kind, Utf8ToCp1251(c.value), c.bic));
  }
}

TEST(StCheckValue, AccountsAndBankCodes) {
  // For code 044525225 its last digits 225 go before the account, and the weights 7, 1, 3 repeat
  // over all 23 digits. The last digits of the products add up to 50 for 40702810938000000001, a
  // multiple of ten, so it passes; with 8 in place of the 9 the sum is 47. A letter C counts as 2
  // in that sum. For 044030002 a 0 and the digits 3 and 0 go in front instead, which gives 40. A
  // code that is not nine digits fails the account itself.
  CheckAll({
      {vvACCOUNT, "4070281093800000000", false},
      {vvACCOUNT, "40702810938000000001", true},
      {vvACCOUNT, "40702C10538000000001", true},            // an account letter in sixth place
      {vvACCOUNT, "40702D10538000000001", false},
      {vvACCOUNT, "4070c810538000000001", false},
      {vvACCOUNT, "40702C10538000000001", true, "044525225"},
      {vvACCOUNT, "40702810938000000001", true, "044525225"},
      {vvACCOUNT, "40702810838000000001", false, "044525225"},
      {vvACCOUNT, "40702810938000000001", false, "04452522"},  // eight digits
      {vvACCOUNT, "40702810938000000001", false, "04452522x"},
      {vvACCOUNT, "40702810538000000001", true, "044030002"},  // settlement centre keys by digits 5 and 6
      {vvACCOUNT, "40702810538000000001", true, ""},           // an empty code is no code
      {vvACCOUNT_NFO, "40702810938000000001", true},
      {vvACCOUNT_NFO, "4070281093800000000112345", true},
      {vvACCOUNT_NFO, "4070281093800000000A", false},
      {vvBIC, "044525225", true},
      {vvBIC, "04452522", false},
      {vvBIC, "04452522A", false},
      {vvSWIFT, "SABRRUMM", true},
      {vvSWIFT, "????????", true},
      {vvSWIFT, "SABRRUMM012", true},
      {vvSWIFT, "SABRRUM", false},
  });
}

TEST(StCheckValue, TaxAndStateRegistrationNumbers) {
  // 7707083893 has the weighted sum 267, and the remainder 3 of its division by 11 is the last
  // digit. Twelve digits carry two such controls, so 500123456751 fails in the last and
  // 500123456760 in the one before it; a remainder of 10 counts as 0. For the 13-digit number the
  // first twelve digits leave 5 when divided by 11, and for the 15-digit one the first fourteen
  // leave 8 when divided by 13. Texts of zeros pass without a control.
  CheckAll({
      {vvINN, "0", true},
      {vvINN, "1", false},
      {vvINN, "00000", true},
      {vvINN, "0000a", false},
      {vvINN, "7707083893", true},
      {vvINN, "7707083894", false},
      {vvINN, "770708389", false},
      {vvINN, "77070838930", false},
      {vvINN, "500123456750", true},
      {vvINN, "500123456751", false},
      {vvINN, "500123456760", false},
      // A letter is no digit: the control sums would pass with it counted as 0.
      {vvINN, "77O7083893", false},
      {vvOGRN, "1027700132195", true},
      {vvOGRN, "1027700132196", false},
      {vvOGRN, "304500116500018", true},
      {vvOGRN, "304500116500017", false},
      {vvOGRN, "10277001321a5", false},
      {vvOGRN, "10277001321950", false},
  });
}

TEST(StCheckValue, InsuranceNumbers) {
  // The nine digits are weighted 9 down to 1, so 112-233-445 adds up to 95, its check number. A
  // sum of 100 gives 00, and larger sums go by the remainder of 101: 201 leaves 100 and so also
  // gives 00. Hyphens are allowed after the third and sixth digits, and a blank only before the
  // check number.
  CheckAll({
      {vvSNILS, "001-001-998 00", true},     // small numbers carry no control
      {vvSNILS, "001-001-998 17", true},
      {vvSNILS, "112-233-445 95", true},
      {vvSNILS, "112-233-445-95", true},
      {vvSNILS, "11223344595", true},
      {vvSNILS, "11223344594", false},
      {vvSNILS, "123-456-789 64", true},
      {vvSNILS, "112-233-4a5 95", false},
      {vvSNILS, "112 233 445 95", false},
      {vvSNILS, "112-233-445_95", false},
      {vvSNILS, "100-207-899 00", true},     // sum 100
      {vvSNILS, "123-498-999 00", true},     // sum 201: remainder 100 gives 00
      {vvSNILS, "123-498-999 99", false},    // ... and no other check number
      {vvSNILS, "123-498-999 01", false},
  });
}

TEST(StCheckValue, ListsCodesAndIdentifiers) {
  // List items are numbers parted by a comma, a semicolon or a blank. Each needs a value, so a
  // separator at either end or two in a row fail, and leading zeros do not matter. A country is
  // two or three letters, or three digits other than 000. The identifier needs its hyphens in
  // fixed places and the right last character, in either case of letters. A hyphen in a vvREGN
  // value may stand neither first nor last. Numbers too long for an integer are refused and not
  // wrapped round.
  CheckAll({
      {vvSCO, "2,34,102", true},
      {vvSCO, "2;34 7", true},
      {vvSCO, "2,,34", false},
      {vvSCO, "103", false},
      {vvSCO, ",2", false},
      {vvSCO, "2,", false},
      {vvSCO, "0000102", true},
      {vvSCO, "99999999999999999999", false},
      {vvCOUNTRY, "RU", true},
      {vvCOUNTRY, "РФ", true},
      {vvCOUNTRY, "R1", false},
      {vvCOUNTRY, "643", true},
      {vvCOUNTRY, "001", true},
      {vvCOUNTRY, "000", false},
      {vvCOUNTRY, "RUS", true},
      {vvCOUNTRY, "RU1", false},
      {vvCOUNTRY, "RUSS", false},
      {vvUID, "a1b2c3d4-e5f6-47a8-99b0-c1d2e3f4a5b6-e", true},
      {vvUID, "A1B2C3D4-E5F6-47A8-99B0-C1D2E3F4A5B6-E", true},
      {vvUID, "a1b2c3d4-e5f6-47a8-99b0-c1d2e3f4a5b6-f", false},
      {vvUID, "a1b2c3d4-e5f6-47a8-99b0-c1d2e3f4a5b6_e", false},
      {vvUID, "a1b2c3d4e-5f6-47a8-99b0-c1d2e3f4a5b6-e", false},
      {vvUID, "g1b2c3d4-e5f6-47a8-99b0-c1d2e3f4a5b6-e", false},
      {vvREGN, "1481", true},
      {vvREGN, "1481-2", true},
      {vvREGN, "1-481", true},
      {vvREGN, "-1481", false},
      {vvREGN, "1481-", false},
      {vvREGN, "14-8/1", false},
      {vvREGN, "-", false},
      {vvFREGN, "0", true},
      {vvFREGN, "12", true},
      {vvFREGN, "-5", true},
      {vvFREGN, "-1", false},
      {vvFREGN, "+5", false},
      {vvFREGN, "1a", false},
      {vvFREGN, "99999999999999999999", false},
  });
}

TEST(StCheckValue, AmountsAndSigns) {
  // A change that normalising makes around the fraction is accepted, such as the zero put before
  // ",5" or one dropped from "12,50". A change anywhere else refuses the amount: "007", "+12", "1
  // 2" and "12a" all fail, and so does "-0". The sign kinds take the fraction into account, so
  // "0,01" is greater than zero and "-0,5" is not at least zero.
  CheckAll({
      {vvSUM, "12,50", true},
      {vvSUM, "0.5", true},
      {vvSUM, ",5", true},   // grows to "0,5" in the work buffers
      {vvGZERO, ",5", true},
      {vvSUM, "1 2", false},
      {vvSUM, "12a", false},
      {vvSUM, "+12", false},
      {vvSUM, "007", false},
      {vvSUM, "99999999999999999999", false},   // beyond the 64-bit integers
      {vvSUM, "99999999999999999999.5", true},  // an 80-bit value
      {vvGZERO, "0", false},
      {vvGZERO, "0,01", true},
      {vvGZERO, "5", true},
      {vvGZERO, "-5", false},
      {vvGEZERO, "0", true},
      {vvGEZERO, "0.0", true},
      {vvGEZERO, "-0,5", false},
      {vvLZERO, "-0,01", true},
      {vvLZERO, "0", false},
      {vvLEZERO, "-5", true},
      {vvLEZERO, "0", true},
      {vvLEZERO, "-0", false},   // normalising it to 0 reports a change
      {vvLEZERO, "abc", false},
  });
}

TEST(StCheckValue, FixedAnswersAndEmptyValues) {
  CheckAll({
      {vvETC, "anything", false},
      {vvUNKNOWN, "anything", false},
      {vvNONE, "anything", true},
  });
  // Emptiness is decided before the kind: even vvNONE, which accepts any other text here, refuses
  // an empty one. The loop runs to the count, so a new kind is covered too.
  for (int k = 0; k < EnumVariantValueCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(Check(static_cast<EnumVariantValue>(k), ""));
  }
  EXPECT_TRUE(Check(static_cast<EnumVariantValue>(42), "x"));
}

TEST(CheckNumberValue, RefusesWorkBuffersSmallerThanTheValueNeeds) {
  char work1[4], work2[4];
  // ",5" grows to "0,5", which with the NUL takes four bytes.
  EXPECT_TRUE(CheckNumberValue(work1, work2, 4, ",5", 2, nullptr));
  // The buffers really have four bytes; the size passed is what is checked, and a short one throws
  // instead of giving a verdict.
  EXPECT_THROW(CheckNumberValue(work1, work2, 3, ",5", 2, nullptr), Exception);
  EXPECT_THROW(CheckNumberSign(work1, work2, 3, "-,5", 3, nsmLess), Exception);
  try {
    StCheckValue(work1, work2, 3, vvSUM, ",5", 2, nullptr, 0);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    // The error comes out of StCheckValue with its own heading line in front, so only the
    // beginning is compared.
    EXPECT_EQ(std::string(e.what()).rfind("Сбой контроля StCheckValue.\r\n", 0), 0u) << e.what();
  }
}

TEST(CheckNumberValue, UsesTheGivenSeparators) {
  char work1[32], work2[32];
  // The braces set every entry to false, so the comma is the only separator allowed. A null set
  // stands for the default one, which takes both the point and the comma.
  TDecimalSepArrayOfBoolean comma{};
  comma[','] = true;
  struct NumCase { const char* value; const TDecimalSepArrayOfBoolean* seps; bool ok; };
  const NumCase cases[] = {
      {"1,5", &comma, true},
      {"1.5", &comma, false},  // a point is kept as it stands, but without an allowed separator it is no integer
      {"1;5", &comma, false},  {"12", nullptr, true},  {"1.5", nullptr, true}, {"1,5", nullptr, true},
      {"1,5,", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.ok, CheckNumberValue(work1, work2, 32, c.value, static_cast<int>(std::strlen(c.value)), c.seps));
  }
}

// Number texts of every shape: signs, leading and fraction zeros, both
// separators, blanks, junk and lengths around the 64-bit limit.
std::vector<std::string> NumberTexts() {
  std::vector<std::string> texts = {"",       "0",     "-0",   "00",    "007",   "-007",  "0.0",   "-0.0",  "0,00",
                                    "-0.5",   "0.5",   ".5",   "-.5",   "5.",    "5,",    "-",     "+5",    "5-",
                                    "1.2.3",  "1,2.3", "1 2",  " 12",   "12 ",   "12a",   "1e5",   "-5",    "5",
                                    "12.50",  "-1.00", "1.0",  "--1",   "-,5",   ",",     ".",     "\xB9" "1",
                                    "999999999999999999", "9999999999999999999", "-999999999999999999",
                                    "99999999999999.9999", "0.00000000000000001", "9223372036854775807",
                                    "9223372036854775808", "-9223372036854775808"};
  uint64_t state = 161803;
  // The multiplication wraps at 64 bits by design. Only the upper bits are used, since the low
  // bits of such a generator repeat after short periods.
  auto next = [&state] { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
  // The extra zeros make leading and trailing zeros more frequent.
  static constexpr char kAlphabet[] = "0123456789000-.,+ x";
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    if (i % 2 == 0) {
      // A number as files write it.
      if (next() % 4 == 0) s += '-';
      // Up to 21 digits, so that some numbers pass the 19 digits of the largest 64-bit integer.
      for (uint64_t d = next() % 21 + 1; d > 0; --d) s += static_cast<char>('0' + next() % 10);
      if (next() % 2 == 0) {
        s += next() % 2 ? '.' : ',';
        // May add no digit at all, which leaves a number ending in its separator; zeros are again
        // favoured.
        for (uint64_t d = next() % 6; d > 0; --d) s += static_cast<char>('0' + (next() % 3 == 0 ? 0 : next() % 10));
      }
    } else {
      // The size less one leaves out the NUL of the alphabet.
      for (uint64_t n = next() % 12 + 1; n > 0; --n) s += kAlphabet[next() % (sizeof kAlphabet - 1)];
    }
    texts.push_back(s);
  }
  return texts;
}

// The sign read off a plain text against the full conversion.
TEST(CheckNumberSign, GivesTheVerdictOfTheFullConversion) {
  const std::vector<std::string> texts = NumberTexts();
  for (const std::string& t : texts) {
    const int len = static_cast<int>(t.size());
    for (int mode : {nsmGreater, nsmGreaterOrEqual, nsmLess, nsmLessOrEqual}) {
      for (int room : {0, 1}) {
        // Work areas of exactly the size asked for, and one byte short.
        const int size = CheckValueWorkSize(len) - room;
        // At least one byte is allocated, so the pointers stay valid even if the size comes down
        // to zero.
        std::vector<char> w1(static_cast<size_t>(std::max(size, 1))), w2(w1.size());
        bool fast = false, full = false, fastThrew = false, fullThrew = false;
        try {
          fast = CheckNumberSign(w1.data(), w2.data(), size, t.data(), len, mode);
        } catch (const Exception&) {
          fastThrew = true;
        }
        try {
          full = CheckNumberSignByConversion(w1.data(), w2.data(), size, t.data(), len, mode);
        } catch (const Exception&) {
          fullThrew = true;
        }
        // A call that threw leaves its verdict at false, which would look like a refusal, so
        // whether both threw is compared before the verdicts. ASSERT ends the test at the first
        // difference instead of reporting thousands.
        ASSERT_EQ(fastThrew, fullThrew) << "[" << t << "] mode " << mode << " room " << room;
        ASSERT_EQ(fast, full) << "[" << t << "] mode " << mode;
      }
    }
  }
}

// The amount check's reading of a plainly written number against the full
// conversion, with the default separators and with sets of a data set's
// own: the point or the comma alone, both, and sets holding a digit or "-".
TEST(CheckNumberValue, GivesTheVerdictOfTheFullConversion) {
  auto sepSet = [](const char* chars) {
    TDecimalSepArrayOfBoolean s{};
    // A plain char can be negative, which would index before the array, hence the cast.
    for (const char* c = chars; *c; ++c) s[static_cast<unsigned char>(*c)] = true;
    return s;
  };
  const TDecimalSepArrayOfBoolean sets[] = {sepSet("."), sepSet(","), sepSet(".,"), sepSet(".0"), sepSet(",-"),
                                            sepSet("")};
  // The null entry stands for the default separators and has number 0 in the failure message; the
  // sets above follow from 1.
  std::vector<const TDecimalSepArrayOfBoolean*> choices = {nullptr};
  // The loop variable must stay a reference: the pointers kept are those of the elements in sets,
  // and a copy would be gone after its turn.
  for (const TDecimalSepArrayOfBoolean& s : sets) choices.push_back(&s);
  for (const std::string& t : NumberTexts()) {
    const int len = static_cast<int>(t.size());
    for (size_t k = 0; k < choices.size(); ++k)
      for (int room : {0, 1}) {
        const TDecimalSepArrayOfBoolean* seps = choices[k];
        const int size = CheckValueWorkSize(len) - room;
        std::vector<char> w1(static_cast<size_t>(std::max(size, 1))), w2(w1.size());
        bool fast = false, full = false, fastThrew = false, fullThrew = false;
        try {
          fast = CheckNumberValue(w1.data(), w2.data(), size, t.data(), len, seps);
        } catch (const Exception&) {
          fastThrew = true;
        }
        try {
          full = CheckNumberValueByConversion(w1.data(), w2.data(), size, t.data(), len, seps);
        } catch (const Exception&) {
          fullThrew = true;
        }
        ASSERT_EQ(fastThrew, fullThrew) << "[" << t << "] room " << room;
        ASSERT_EQ(fast, full) << "[" << t << "] separator set " << k;
      }
  }
}

}  // namespace
}  // namespace zavek
