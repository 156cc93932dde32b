// Placeholder so the library links until the sidecar reader and writer land.
#include "platform/FileLabels.h"
