#include "platform/dbase/Tag.h"

namespace kalv::dbase {

void Tag::Reserve(std::size_t records) {
    if (kind_ == Kind::kNumber)
        numbers_.reserve(records);
    if (kind_ == Kind::kText)
        texts_.reserve(records * text_length_);
}

void Tag::SetNumber(std::uint32_t recno, double value) {
    if (numbers_.size() <= recno)
        numbers_.resize(static_cast<std::size_t>(recno) + 1, 0.0);
    numbers_[recno] = value;
}

void Tag::SetText(std::uint32_t recno, std::string_view padded) {
    const std::size_t at = static_cast<std::size_t>(recno) * text_length_;
    if (texts_.size() < at + text_length_)
        texts_.resize(at + text_length_, ' ');
    std::memcpy(&texts_[at], padded.data(), std::min(padded.size(), text_length_));
}

SearchKey Tag::KeyOf(std::uint32_t recno) const {
    SearchKey key;
    if (kind_ == Kind::kNumber)
        key.number = numbers_[recno];
    if (kind_ == Kind::kText)
        key.text.assign(&texts_[static_cast<std::size_t>(recno) * text_length_], text_length_);
    return key;
}

std::optional<std::vector<bool>> Tag::VisibleRecords(std::uint32_t record_count) const {
    std::vector<bool> visible(record_count, false);
    bool inside = true;
    order_.ForEach(0, order_.Size(), [&](std::uint32_t recno) {
        if (recno < record_count)
            visible[recno] = true;
        else
            inside = false;
    });
    if (!inside)
        return std::nullopt;
    return visible;
}

SearchKey Tag::MakeKey(std::string_view text) const {
    SearchKey key;
    key.text.assign(text.substr(0, text_length_));
    key.text.resize(text_length_, ' ');
    return key;
}

}  // namespace kalv::dbase
