/*
 * Members are built in declaration order, each from the ones before it; settings and service code
 * are applied afterwards.
 */
#include "port/PlatformEngine.h"

namespace vk {

PlatformEngine::PlatformEngine(const EngineInputs& inputs, const MemoryImage& image,
                               UpdateEvents& events)
    : link_(port_, timer_), flash_(link_, image), run_(link_, flash_, events) {
  link_.SetSettings(inputs.link);
  flash_.SetServiceCode(inputs.service_code);
}

}  // namespace vk
