// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' one DXF reader: a drawing read back by dxflib, the entities of
// its ENTITIES section kept in file order, texts in the system code page.
#pragma once

#include <QString>

#include <dxflib/dl_creationadapter.h>

#include <string>
#include <vector>

namespace kvtest {

/** What dxflib reports about a drawing; entities inside blocks are only counted. */
struct DxfContent : DL_CreationAdapter {
    DxfContent() = default;
    DxfContent(const DxfContent&) = delete; // dxflib's interface owns a raw pointer
    DxfContent& operator=(const DxfContent&) = delete;

    std::string block; ///< current block, empty in the entities section
    std::vector<DL_LineData> lines;
    std::vector<DL_ArcData> arcs;
    std::vector<DL_CircleData> circles;
    std::vector<DL_PolylineData> polylines;
    std::vector<DL_VertexData> vertices;
    std::vector<DL_MTextData> texts;
    std::vector<DL_SolidData> solids;
    std::vector<int> solidColours; ///< the colour number (group 62) of each solid
    std::vector<DL_InsertData> inserts;
    std::vector<DL_HatchData> hatches;
    /** Kind and end points of a hatch boundary edge (1 line, 2 arc). */
    struct Edge {
        int type;
        double x1, y1, x2, y2;
    };
    std::vector<Edge> hatchEdges;
    std::vector<std::string> blocks;
    std::vector<std::string> layers;
    std::vector<std::string> lineTypes;
    int seed = -1;
    int blockEntities = 0;
    std::vector<int> handles;

    /** The text of an MTEXT entity, decoded from the system code page. */
    static QString text(const DL_MTextData& d);

    void addBlock(const DL_BlockData& d) override;
    void endBlock() override;
    void addLayer(const DL_LayerData& d) override;
    void addLinetype(const DL_LinetypeData& d) override;
    void addLine(const DL_LineData& d) override;
    void addArc(const DL_ArcData& d) override;
    void addCircle(const DL_CircleData& d) override;
    void addPolyline(const DL_PolylineData& d) override;
    void addVertex(const DL_VertexData& d) override;
    void addMText(const DL_MTextData& d) override;
    void addSolid(const DL_SolidData& d) override;
    void addInsert(const DL_InsertData& d) override;
    void addHatch(const DL_HatchData& d) override;
    void addHatchEdge(const DL_HatchEdgeData& d) override;
    void setVariableString(const std::string& key, const std::string& value, int code) override;

private:
    bool inBlock();
    void note();
};

/** Reads the drawing at @p path into @p content; false when dxflib cannot open it. */
bool readDxf(const QString& path, DxfContent& content);

} // namespace kvtest
