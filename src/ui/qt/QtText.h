#pragma once
// Texts between the program (UTF-8 std::string) and Qt (QString).
#include <string>
#include <string_view>

#include <QtCore/QString>

namespace zavek {

inline QString Qt8(std::string_view Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }
inline std::string Std8(const QString& Text) { return Text.toStdString(); }

}  // namespace zavek
