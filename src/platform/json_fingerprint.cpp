/*
 * Reduces a JSON tree to two 64-bit numbers by walking it recursively and feeding each node to a
 * hasher. A node contributes a kind tag first and then its content, with sizes ahead of anything
 * of variable length, so that different structures do not feed the same sequence. Arrays go
 * through the running hasher in order, whereas each object member gets a hasher of its own and the
 * results are added up.
 */
#include "platform/json_fingerprint.h"

#include <QHashFunctions>

#include <limits>
#include <string_view>

namespace {

// Two lanes, seeded apart, each chaining its running value into the seed of the next piece.
class FingerprintHasher {
public:
    void add_bytes(std::string_view bytes)
    {
        // The length goes in first to fix where one piece ends: otherwise the key "ab" with
        // following bytes "c" could feed the same bytes as "a" with "bc".
        add_value(bytes.size());
        lanes_.low = qHashBits(bytes.data(), bytes.size(), size_t(lanes_.low ^ LOW_SEED));
        lanes_.high = qHashBits(bytes.data(), bytes.size(), size_t(lanes_.high ^ HIGH_SEED));
    }

    template <typename T>
    void add_value(T value)
    {
        // Hashes the raw bytes of the value, so T must be a type without padding; here it is
        // integers, enums and doubles.
        lanes_.low = qHashBits(&value, sizeof value, size_t(lanes_.low ^ LOW_SEED));
        lanes_.high = qHashBits(&value, sizeof value, size_t(lanes_.high ^ HIGH_SEED));
    }

    void add(const JsonFingerprint& other)
    {
        add_value(other.low);
        add_value(other.high);
    }

    const JsonFingerprint& result() const { return lanes_; }

private:
    static constexpr std::uint64_t LOW_SEED = 0x9e3779b97f4a7c15ULL;
    static constexpr std::uint64_t HIGH_SEED = 0xc2b2ae3d27d4eb4fULL;
    JsonFingerprint lanes_;
};

enum class Kind : std::uint8_t { Null, False, True, Signed, Unsigned, Float, String, Array, Object, Other };

void add_to(FingerprintHasher& hasher, const ordered_json& value);

// An object's members are fingerprinted one by one and summed, so their order does not count.
JsonFingerprint members_sum(const ordered_json& object)
{
    JsonFingerprint sum;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A fresh hasher makes a member's hash independent of its neighbours, and unsigned
        // addition, which wraps on overflow, gives the same sum in any order.
        FingerprintHasher member;
        member.add_bytes(it.key());
        add_to(member, it.value());
        sum.low += member.result().low;
        sum.high += member.result().high;
    }
    return sum;
}

void add_to(FingerprintHasher& hasher, const ordered_json& value)
{
    switch (value.type()) {
    case ordered_json::value_t::null:
        hasher.add_value(Kind::Null);
        return;
    case ordered_json::value_t::boolean:
        hasher.add_value(value.get<bool>() ? Kind::True : Kind::False);
        return;
    case ordered_json::value_t::number_integer:
        hasher.add_value(Kind::Signed);
        hasher.add_value(value.get<std::int64_t>());
        return;
    case ordered_json::value_t::number_unsigned: {
        const auto number = value.get<std::uint64_t>();
        // A 5 held as unsigned gets the same tag and the same eight bytes as a signed 5.
        // 9223372036854775808 needs its own tag, because its bytes are also those of the signed
        // minimum.
        const bool fits_signed = number <= std::uint64_t(std::numeric_limits<std::int64_t>::max());
        hasher.add_value(fits_signed ? Kind::Signed : Kind::Unsigned);
        hasher.add_value(number);
        return;
    }
    case ordered_json::value_t::number_float:
        hasher.add_value(Kind::Float);
        hasher.add_value(value.get<double>());
        return;
    case ordered_json::value_t::string:
        hasher.add_value(Kind::String);
        hasher.add_bytes(value.get_ref<const std::string&>());
        return;
    case ordered_json::value_t::array:
        hasher.add_value(Kind::Array);
        // Without the size, [[1],2] and [[1,2]] would both feed array, array, 1, 2.
        hasher.add_value(value.size());
        for (const ordered_json& item : value)
            add_to(hasher, item);
        return;
    case ordered_json::value_t::object:
        hasher.add_value(Kind::Object);
        hasher.add_value(value.size());
        hasher.add(members_sum(value));
        return;
    default:  // binary values and the parser's discarded marker: never in a record
        hasher.add_value(Kind::Other);
        hasher.add_value(value.type());
        return;
    }
}

}  // namespace

JsonFingerprint json_fingerprint(const ordered_json& value)
{
    FingerprintHasher hasher;
    add_to(hasher, value);
    return hasher.result();
}
