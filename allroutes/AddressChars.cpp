/*
 * Writes numbers, IPv4 and IPv6 addresses and prefixes as text into a fixed buffer. Each writer
 * continues at size_ and moves it past what it wrote, so calls chain: appendPrefix() is an
 * address, a slash, then the length.
 */
#include "allroutes/AddressChars.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace allroutes {

void CharBuffer::append(std::string_view text)
{
    // Text longer than the room left is cut at the end of data_.
    const std::size_t room = sizeof data_ - size_;
    const std::size_t count = text.size() < room ? text.size() : room;
    std::memcpy(data_ + size_, text.data(), count);
    size_ += count;
}

void CharBuffer::appendNumber(std::uint32_t value)
{
    size_ = std::size_t(std::to_chars(data_ + size_, data_ + sizeof data_, value).ptr - data_);
}

void CharBuffer::appendV4(std::uint32_t networkOrder)
{
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(&networkOrder);
    for (int i = 0; i < 4; ++i) {
        if (i)
            data_[size_++] = '.';
        const std::uint8_t b = bytes[i];
        // Leading zeros are left out, but a zero inside stays: 105 writes 1, then 10 % 10 = 0,
        // then 5.
        if (b >= 100)
            data_[size_++] = char('0' + b / 100);
        if (b >= 10)
            data_[size_++] = char('0' + b / 10 % 10);
        data_[size_++] = char('0' + b % 10);
    }
}

void CharBuffer::appendAddress(const net::Address &address)
{
    // An address of neither family writes nothing.
    if (address.family == net::Family::V4) {
        std::uint32_t networkOrder;
        std::memcpy(&networkOrder, address.bytes.data(), 4);
        appendV4(networkOrder);
    } else if (address.family == net::Family::V6) {
        char text[INET6_ADDRSTRLEN];
        if (inet_ntop(AF_INET6, address.bytes.data(), text, sizeof text))
            append(std::string_view(text));
    }
}

void CharBuffer::appendPrefix(const net::Address &address, int length)
{
    appendAddress(address);
    append('/');
    appendNumber(std::uint32_t(length));
}

} // namespace allroutes
