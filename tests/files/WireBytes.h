#pragma once

// Builds the bytes of quiz and results files item by item, independently of
// the stream classes under test: every number is laid out big-endian here by
// shifting, never by the code it checks.

#include <QByteArray>

#include <cstdint>
#include <cstring>

class WireBytes
{
public:
    WireBytes &int32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 24; shift >= 0; shift -= 8)
            m_bytes.append(static_cast<char>((u >> shift) & 0xFF));
        return *this;
    }
    WireBytes &uint32(std::uint32_t v) { return int32(static_cast<std::int32_t>(v)); }
    WireBytes &int8(int v)
    {
        m_bytes.append(static_cast<char>(v & 0xFF));
        return *this;
    }
    WireBytes &boolean(bool v) { return int8(v ? 1 : 0); }
    WireBytes &float64(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        for (int shift = 56; shift >= 0; shift -= 8)
            m_bytes.append(static_cast<char>((u >> shift) & 0xFF));
        return *this;
    }
    WireBytes &raw(const QByteArray &bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    // One length byte, then the bytes (at most 255 of them).
    WireBytes &pstring(const QByteArray &s)
    {
        m_bytes.append(static_cast<char>(s.size()));
        m_bytes.append(s);
        return *this;
    }
    // The byte count as a Double, then the bytes.
    WireBytes &superPString(const QByteArray &s)
    {
        float64(static_cast<double>(s.size()));
        m_bytes.append(s);
        return *this;
    }

    // Whole packets: code, type, payload.
    WireBytes &packetBoolean(std::int32_t code, bool v) { return int32(code).int8(0).boolean(v); }
    WireBytes &packetByte(std::int32_t code, int v) { return int32(code).int8(1).int8(v); }
    WireBytes &packetString(std::int32_t code, const QByteArray &s) { return int32(code).int8(2).pstring(s); }
    // A string record: two short strings, two long ones and 18 empty ones.
    WireBytes &packetRecord(std::int32_t code, const QByteArray &s1, const QByteArray &s2,
                            const QByteArray &s3, const QByteArray &s4)
    {
        int32(code).int8(3).pstring(s1).pstring(s2).superPString(s3).superPString(s4);
        for (int i = 0; i < 18; ++i)
            float64(0.0);
        return *this;
    }

    const QByteArray &bytes() const { return m_bytes; }
    operator QByteArray() const { return m_bytes; }

private:
    QByteArray m_bytes;
};
