#pragma once

#include "ui/reports/page.h"
