#pragma once
// A deleter that frees a C library's object with that library's own call,
// for the handles of FreeType and of the face choice.

namespace pinchart {

template <auto Fn>
struct CDeleter {
    template <class T>
    void operator()(T* p) const noexcept { Fn(p); }
};

}  // namespace pinchart
