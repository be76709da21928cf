// An optional value of a model object: not specified until it is set.
#pragma once

#include <qel_api/Enums.h>

namespace QEL {

/// One optional value of the model classes, with the getter and setter
/// shape they all share: not specified until Set() runs, specified from then
/// on; Get() writes its out-argument only when the value is specified.
/// Values are stored as given. Copies copy the value with its state.
template <class T>
class SpecifiedValue {
public:
    /// Copies the value into `value` only when it is specified, and answers
    /// whether it is.
    IsValueSpecifiedEnum Get(T& value) const
    {
        if (m_specified == kIsValueSpecified_Yes)
            value = m_value;
        return m_specified;
    }

    /// Stores `value` and makes it specified (when the copy throws, nothing
    /// changed).
    void Set(const T& value)
    {
        m_value = value;
        m_specified = kIsValueSpecified_Yes;
    }

private:
    IsValueSpecifiedEnum m_specified = kIsValueSpecified_No;
    T m_value{};
};

}  // namespace QEL
