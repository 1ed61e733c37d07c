#pragma once

#include <utility>

// An optional value: the value and a flag telling whether it is set. An unset
// value holds T's default.
template <typename T>
class Invariant
{
public:
    Invariant() = default;
    Invariant(T value)
        : data(std::move(value))
        , given(true)
    {
    }

    bool isSet() const { return given; }
    const T& value() const { return data; }
    void set(T value)
    {
        data = std::move(value);
        given = true;
    }
    void reset()
    {
        data = T();
        given = false;
    }

private:
    T data = T();
    bool given = false;
};
