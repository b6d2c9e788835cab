#pragma once

namespace platform {

// Auto takes the parent's mode; Erase clears what lies beneath (useful in render textures).
enum class BlendMode { Auto, Normal, Add, Multiply, Erase, None };

} // namespace platform
