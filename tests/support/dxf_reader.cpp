// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' DXF reader over dxflib.
#include "support/dxf_reader.h"

#include "platform/core/codepage.h"

#include <QFile>

#include <dxflib/dl_dxf.h>

namespace kvtest {

// Decodes the raw MTEXT bytes as code page 932.
QString DxfContent::text(const DL_MTextData& d)
{
    return kv::decodeCp932(QByteArray::fromStdString(d.text));
}

// Returns true while a block definition is open, and counts each entity reported there in
// blockEntities, so the entity adders below keep only entities outside blocks.
bool DxfContent::inBlock()
{
    if (block.empty())
        return false;
    ++blockEntities;
    return true;
}

void DxfContent::note()
{
    // Records the handle from dxflib's current attributes, so handles lists the stored entities in
    // file order.
    handles.push_back(getAttributes().getHandle());
}

void DxfContent::addBlock(const DL_BlockData& d)
{
    // The name stays set until endBlock clears it; blocks keeps every name reported, repeats
    // included.
    block = d.name;
    blocks.push_back(d.name);
}

void DxfContent::endBlock()
{
    block.clear();
}

void DxfContent::addLayer(const DL_LayerData& d)
{
    layers.push_back(d.name);
}

void DxfContent::addLinetype(const DL_LinetypeData& d)
{
    lineTypes.push_back(d.name);
}

void DxfContent::addLine(const DL_LineData& d)
{
    if (!inBlock())
        lines.push_back(d), note();
}

void DxfContent::addArc(const DL_ArcData& d)
{
    if (!inBlock())
        arcs.push_back(d), note();
}

void DxfContent::addCircle(const DL_CircleData& d)
{
    if (!inBlock())
        circles.push_back(d), note();
}

void DxfContent::addPolyline(const DL_PolylineData& d)
{
    if (!inBlock())
        polylines.push_back(d), note();
}

void DxfContent::addVertex(const DL_VertexData& d)
{
    // Unlike the other entities, a vertex inside a block is dropped without being counted, and no
    // handle is noted for it.
    if (block.empty())
        vertices.push_back(d);
}

void DxfContent::addMText(const DL_MTextData& d)
{
    if (!inBlock())
        texts.push_back(d), note();
}

void DxfContent::addSolid(const DL_SolidData& d)
{
    if (!inBlock()) {
        solids.push_back(d);
        // Pushed together with solids, so index i of solidColours belongs to solid i.
        solidColours.push_back(getAttributes().getColor());
        note();
    }
}

void DxfContent::addInsert(const DL_InsertData& d)
{
    if (!inBlock())
        inserts.push_back(d), note();
}

void DxfContent::addHatch(const DL_HatchData& d)
{
    if (!inBlock())
        hatches.push_back(d), note();
}

// A line edge (type 1) keeps both end points; any other type keeps its centre in x1/y1, its radius
// in x2 and 0 in y2.
void DxfContent::addHatchEdge(const DL_HatchEdgeData& d)
{
    // copy only what is set: the reader leaves some members of a line edge uninitialised
    if (block.empty())
        hatchEdges.push_back(Edge { d.type, d.type == 1 ? d.x1 : d.cx, d.type == 1 ? d.y1 : d.cy,
            d.type == 1 ? d.x2 : d.radius, d.type == 1 ? d.y2 : 0.0 });
}

void DxfContent::setVariableString(const std::string& key, const std::string& value, int)
{
    // The handle seed is hexadecimal text, so "2F" gives 47; seed stays -1 if the header has none.
    if (key == "$HANDSEED")
        seed = std::stoi(value, nullptr, 16);
}

bool readDxf(const QString& path, DxfContent& content)
{
    // A missing file returns false without calling dxflib; encodeName gives the path in the local
    // file-name encoding.
    if (!QFile::exists(path))
        return false;
    DL_Dxf reader;
    return reader.in(QFile::encodeName(path).toStdString(), &content);
}

} // namespace kvtest
