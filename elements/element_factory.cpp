/*
 * Provides the one factory instance, created on its first call.
 */
#include "elements/element_factory.h"

namespace tessivane {

FFElementFactory& FFElementFactory::GetInstance() {
  static FFElementFactory instance;
  return instance;
}

}  // namespace tessivane
