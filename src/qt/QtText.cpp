/*
 * Converts through UTF-8 in both directions, passing explicit lengths so that neither call has to
 * look for a terminating zero byte.
 */
#include "qt/QtText.h"

#include "util/CodePage.h"

namespace kalv::gui {

QString FromCp1251(std::string_view cp1251) {
    const std::string utf8 = Cp1251ToUtf8(cp1251);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToCp1251(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp1251(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace kalv::gui
