// Sketch objects (only the enumeration the XML layer names).
#pragma once

namespace QEL {

class ISketch {
public:
    enum SketchTypeEnum : int {
        kSketchType_2D = 0,
        kSketchType_3D,
    };
};

}  // namespace QEL
