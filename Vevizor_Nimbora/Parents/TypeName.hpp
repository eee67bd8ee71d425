#pragma once

#include <string>
#include <typeinfo>

namespace vevizor {

namespace detail {
std::string unqualifiedTypeName(const std::type_info& type);
}

// A type's own name without namespaces or enclosing classes ("ContactCell"): the reuse identifier
// of cells and headers.
template <class T>
const std::string& typeName() {
    static const std::string name = detail::unqualifiedTypeName(typeid(T));
    return name;
}

}  // namespace vevizor
