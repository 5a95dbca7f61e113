#pragma once
// A system resource closed when it goes, for the system layer's own files: a
// descriptor on Linux (UniqueFd), a handle on Windows (UniqueHandle); no
// header outside that layer sees one. `Traits` gives the resource's type, the
// value that stands for none, and its close.

#include <utility>

namespace pinchart {

template <class Traits>
class UniqueResource {
public:
    using Type = typename Traits::Type;

    UniqueResource() = default;
    explicit UniqueResource(Type value) : value_(value) {}
    ~UniqueResource() { Close(); }
    UniqueResource(UniqueResource&& other) noexcept : value_(other.Release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other) {
            Close();
            value_ = other.Release();
        }
        return *this;
    }

    Type get() const { return value_; }
    bool valid() const { return Traits::Valid(value_); }
    // Closes now; false when the close fails, for callers that must see it.
    bool Close() { return !valid() || Traits::Close(Release()); }
    // Hands the resource to an owner of another kind.
    Type Release() { return std::exchange(value_, Traits::None()); }

private:
    Type value_ = Traits::None();
};

}  // namespace pinchart
