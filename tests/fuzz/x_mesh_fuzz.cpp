// .X mesh files (the text form), as the mesh loader reads them.
#include "fuzz/fuzz_target.h"
#include "platform/x_file_reader.h"

TAVLIN_FUZZ_TARGET(x_mesh)
{
    XMeshData mesh;
    std::string error;
    readXFile(input, mesh, error);
}
