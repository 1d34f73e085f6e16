// The XML serializer in one include: documents, element readers and writers,
// the Serializable interface and the exception.
#pragma once

#include "serializer/document_reader.h"
#include "serializer/document_writer.h"
#include "serializer/element_reader.h"
#include "serializer/element_writer.h"
#include "serializer/exception.h"
#include "serializer/serializable.h"
