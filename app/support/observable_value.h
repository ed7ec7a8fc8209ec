#pragma once
// A value whose listeners hear of it only when it changes.
#include <utility>

#include "app/support/observable.h"

namespace zephra::app {

template <typename T>
class ObservableValue : public Observable {
public:
    explicit ObservableValue(T initial = T{}) : value_(std::move(initial)) {}

    const T& get() const { return value_; }
    void set(T value) {
        if (value == value_) return;
        value_ = std::move(value);
        notifyListeners();
    }

private:
    T value_;
};

}  // namespace zephra::app
