#pragma once

#include "ui/checkout/form.h"
