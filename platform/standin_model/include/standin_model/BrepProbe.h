// What the stand-in B-rep layer tells tests about the calls it was given.
// Not part of the framework's interface.
#pragma once

#include <qel_api/UTF8String.h>
#include <qel_gex_interface/GEXBrep.h>
#include <qel_gex_interface/QelGexInterfaceExport.h>

namespace QEL {
namespace StandIn {

/// What the last GEXBrep::SetVersionPersistentId passed (empty before any).
QEL_GEX_INTERFACE_EXPORT UTF8String ReceivedVersionPersistentId(const GEXBrep& brep);

}  // namespace StandIn
}  // namespace QEL
