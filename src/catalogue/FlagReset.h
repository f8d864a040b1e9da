// FlagReset: gives a Boolean a value when the object goes, whichever way the scope ends
// (the record-rule flags are reset so even when a command ends with an error).
#pragma once

namespace kalv {

class FlagReset {
  public:
    FlagReset(bool& flag, bool value_after) : flag_(flag), value_after_(value_after) {}
    ~FlagReset() { flag_ = value_after_; }
    FlagReset(const FlagReset&) = delete;
    FlagReset& operator=(const FlagReset&) = delete;

  private:
    bool& flag_;
    bool value_after_;
};

}  // namespace kalv
