#pragma once

#include <utility>

// Replaces the value held in slot for the life of the object and puts the
// previous value back afterwards: how a test swaps one of the controls'
// replaceable functions (the clock, the menu opener, the address opener).
// Use on the thread that reads the slot, the user-interface thread.
template <typename T>
class ScopedReplacement
{
public:
    ScopedReplacement(T &slot, T value)
        : m_slot(slot), m_previous(std::exchange(slot, std::move(value)))
    {
    }
    ~ScopedReplacement() { m_slot = std::move(m_previous); }
    ScopedReplacement(const ScopedReplacement &) = delete;
    ScopedReplacement &operator=(const ScopedReplacement &) = delete;

private:
    T &m_slot;
    T m_previous;
};
