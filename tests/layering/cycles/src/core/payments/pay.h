#pragma once

#include "charges/charge.h"
