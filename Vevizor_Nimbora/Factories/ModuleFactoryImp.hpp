#pragma once

namespace vevizor {

// The module factory every coordinator holds; coordinators build their screens themselves.
class ModuleFactoryImp {};

}  // namespace vevizor
