// Readable failure messages for Qt strings in GoogleTest assertions.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline void PrintTo(const std::optional<QString>& s, std::ostream* os) {
  if (s)
    PrintTo(*s, os);
  else
    *os << "<none>";
}
