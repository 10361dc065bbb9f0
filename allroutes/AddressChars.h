#pragma once
// Address and number texts written into a small buffer on the stack: the
// filter writes some for each of a million rows and may not allocate.
#include "platform/model/Route.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace allroutes {

class CharBuffer {
public:
    std::string_view view() const { return {data_, size_}; }
    void clear() { size_ = 0; }
    void append(char c) { data_[size_++] = c; }
    void append(std::string_view text);
    void appendNumber(std::uint32_t value);
    // A dotted quad from network order.
    void appendV4(std::uint32_t networkOrder);
    void appendAddress(const net::Address &address);
    void appendPrefix(const net::Address &address, int length);

private:
    char data_[96];
    std::size_t size_ = 0;
};

} // namespace allroutes
