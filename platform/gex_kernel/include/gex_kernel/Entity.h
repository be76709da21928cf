// Topological entities of the geometric kernel.
#pragma once

#include "gex_kernel/GexKernelExport.h"

/// Base of the entities whose datax ids the kernel's queries give.
class GEX_KERNEL_EXPORT ENTITY {
public:
    virtual ~ENTITY();
    ENTITY(const ENTITY&) = delete;
    ENTITY& operator=(const ENTITY&) = delete;

protected:
    ENTITY();
};

/// A face of a body.
class GEX_KERNEL_EXPORT FACE : public ENTITY {
public:
    ~FACE() override;

protected:
    FACE();
};

/// An edge of a body.
class GEX_KERNEL_EXPORT EDGE : public ENTITY {
public:
    ~EDGE() override;

protected:
    EDGE();
};

/// A body of the kernel: its faces and its edges.
class GEX_KERNEL_EXPORT BODY {
public:
    virtual ~BODY();
    BODY(const BODY&) = delete;
    BODY& operator=(const BODY&) = delete;

protected:
    BODY();
};
