#pragma once

#include "payments/pay.h"
#include "store/db.h"
