/*
 * Keeps a window's place as five text values in one settings section. Restore gives either a whole
 * valid place or nothing, so a caller never gets a half-read one.
 */
#include "ui/presenters/common/FormPlacement.h"

#include <charconv>

namespace zavek {

namespace {

constexpr const char* kPlaceKeys[] = {"Left", "Top", "Width", "Height"};

std::optional<int> StoredPlaceNumber(const std::optional<std::string>& Text) {
  if (!Text) return std::nullopt;
  int value = 0;
  const char* end = Text->data() + Text->size();
  auto [at, ec] = std::from_chars(Text->data(), end, value);
  // The whole text must be a number: "120" and "-8" pass, while "120px", an empty text or a value
  // too large for int give none.
  if (ec != std::errc() || at != end) return std::nullopt;
  return value;
}

}  // namespace

TFormPlacement::TFormPlacement(ISettings& Settings, const std::string& FormName)
    : FSettings(Settings), FSection("Software\\ZAVEK\\" + FormName) {}

std::optional<TWindowPlace> TFormPlacement::Restore() const {
  int values[4];
  for (int i = 0; i < 4; ++i) {
    std::optional<int> v = StoredPlaceNumber(FSettings.Read(FSection, kPlaceKeys[i]));
    if (!v) return std::nullopt;
    values[i] = *v;
  }
  // Left and Top may be negative, but a width or height below 1 rejects the whole place.
  if (values[2] < 1 || values[3] < 1) return std::nullopt;
  TWindowPlace place{values[0], values[1], values[2], values[3], false};
  place.Maximized = FSettings.Read(FSection, "Maximized").value_or("0") == "1";
  return place;
}

void TFormPlacement::Save(const TWindowPlace& Place) {
  const int values[4] = {Place.Left, Place.Top, Place.Width, Place.Height};
  for (int i = 0; i < 4; ++i) FSettings.Write(FSection, kPlaceKeys[i], std::to_string(values[i]));
  FSettings.Write(FSection, "Maximized", Place.Maximized ? "1" : "0");
  // The values are written out to the file only here, after all five are set.
  FSettings.Flush();
}

}  // namespace zavek
