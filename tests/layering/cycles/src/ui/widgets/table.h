#pragma once

#include "ui/shell/main_window.h"
