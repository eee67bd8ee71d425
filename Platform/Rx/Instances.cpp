#include "Platform/Rx/Rx.hpp"

RX_COMMON_INSTANCES()
