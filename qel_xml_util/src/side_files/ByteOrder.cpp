/*
 * Takes the swap flag from the host byte order IOUtil reports.
 */
#include "side_files/ByteOrder.h"

#include <qel_api/IOUtil.h>

namespace QEL {

bool ByteOrder::SideFileSwap()
{
    return IOUtil::IsBigEndian();
}

}  // namespace QEL
