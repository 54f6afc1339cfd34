/* The library header is for C hosts too: this file compiles it as C, so that nothing of C++
   slips into it. */
#include "plugin/vmk_meter_plugin.h"

#include <stddef.h>

size_t MeterHostBlockSizeSeenFromC(void);

size_t MeterHostBlockSizeSeenFromC(void)
{
    TMeterShareData *block = NULL;
    TMeterTextProc text = NULL;
    return (text ? METER_TEXT_BUFFER_SIZE : 0) + sizeof *block;
}
