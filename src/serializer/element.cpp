/*
 * Keeps an element's name, node and parent in the ElementImp record it owns. The accessors read
 * that record, while the subclasses fill in the path and the children through imp(). childCount is
 * the size of the children vector, which the reader uses as its cursor.
 */
#include "serializer/element.h"

#include "serializer/element_imp.h"

#include <utility>

namespace Serializer {

Element::Element(Element* parent, std::string name, tinyxml2::XMLNode* node)
    : imp_(std::make_unique<ElementImp>())
{
    imp_->name = std::move(name);
    imp_->node = node;
    imp_->parent = parent;
}

Element::~Element() = default;

const std::string& Element::name() const
{
    return imp_->name;
}

tinyxml2::XMLNode* Element::node() const
{
    return imp_->node;
}

const std::string& Element::path() const
{
    return imp_->path;
}

Element* Element::parent() const
{
    return imp_->parent;
}

std::size_t Element::childCount() const
{
    return imp_->children.size();
}

} // namespace Serializer
