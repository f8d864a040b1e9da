// libFuzzer target: any byte string as an import file. Its text is decoded and split into lines
// as the import reads them; every line is classified and parsed, and each correct line is checked
// against the field routines themselves (the line trimmed, GetNthField for fields 1 to 5, the
// number forms), and its price against its exact stored form: the rounded decimal text is
// within half a unit of the field's last decimal of the parsed value. A crash, a sanitizer
// report, a hang, an exception or a disagreement is a finding.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "import/FieldSplit.h"
#include "import/ImportLine.h"
#include "import/ImportText.h"
#include "import/NumberForms.h"
#include "util/StringCapacity.h"
#include "util/TextUtils.h"

namespace {

constexpr int kDecimals = 4;        // CENA N(20,4)
constexpr int kWholeDigits = 15;

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckLine(std::string_view line) {
    Check(line.size() <= kalv::kImportLineCapacity);
    const kalv::ImportLineKind kind = kalv::ClassifyImportLine(line);
    Check(kind == kalv::ImportLineKind::Empty ? line.empty() : !line.empty());
    const auto item = kalv::ParseItemLine(line);

    // The same line through the routines one field at a time.
    std::string w = kalv::Capped(line);
    kalv::TrimBlanks(w);
    bool correct = !w.empty();
    std::string fields[5];
    for (std::uint8_t n = 1; correct && n <= 5; ++n)
        correct = kalv::GetNthField(kalv::ImportSeparators, w, n, fields[n - 1]);
    const auto code = correct ? kalv::ParseWholeNumber(fields[0]) : std::nullopt;
    const auto price = correct ? kalv::ParseDecimalNumber(fields[2]) : std::nullopt;
    correct = correct && code && price;
    Check(item.has_value() == correct);
    if (!item) return;
    Check(item->code == *code);
    Check(item->price == *price || (std::isnan(item->price) && std::isnan(*price)));
    Check(item->price_text == fields[2]);
    Check(item->name == fields[1].substr(0, kalv::kImportNameWidth));
    Check(item->unit == fields[3].substr(0, kalv::kImportUnitWidth));
    Check(item->note == fields[4].substr(0, kalv::kImportNoteWidth));

    const auto fixed = kalv::FixedDecimalText(item->price_text, kDecimals, kWholeDigits);
    if (!fixed) {
        Check(!(std::fabs(item->price) < 9e14));  // only a value too wide for the field
        return;
    }
    const auto point = fixed->find('.');
    Check(point != std::string::npos && fixed->size() - point - 1 == kDecimals);
    Check(point - (fixed->front() == '-' ? 1 : 0) <= static_cast<std::size_t>(kWholeDigits));
    const double stored = std::strtod(fixed->c_str(), nullptr);
    Check(std::fabs(stored - item->price) <= 0.5e-4 + std::fabs(item->price) * 1e-15);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = kalv::DecodeImportText(bytes);
    kalv::ImportLineReader reader(text);
    std::size_t lines = 0;
    while (!reader.AtEnd()) {
        CheckLine(reader.ReadLine());
        Check(++lines <= text.size());
    }
    return 0;
}
