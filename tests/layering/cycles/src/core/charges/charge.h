#pragma once

#include "fees/fee.h"
