// Fog: a fogged vehicle's grey look and the return of its colours and seat count.
#include <functional>

#include "game/TarvaneGame.h"
#include "scene/VehicleModels.h"

namespace tarvane {

// Swaps a vehicle's mesh materials for grey copies and later puts the real ones back. Hiding walks
// the model tree and fills two parallel lists, node handles and their material lists; showing
// replays them by index and empties them. A filled list therefore means the vehicle is grey now,
// and a second hide leaves it alone.
void TarvaneGame::HideMystery(Vehicle& v) {
    if (!scene.Alive(v.modelT)) {
        v.mystery = false;
        return;
    }
    if (!v.mysR.empty()) return;  // already grey: the remembered materials stay the real ones
    std::function<void(NodeHandle)> grey = [&](NodeHandle h) {
        SceneNode* n = scene.Get(h);
        if (!n) return;
        // The outline is the same dark for every colour and stays.
        if (n->mesh && n->name != OutlineNode) {
            v.mysR.push_back(h);
            // The copy must be taken before the loop below overwrites the node's materials in
            // place, or the grey would be remembered as the real look.
            v.mysM.push_back(n->mesh->materials);
            for (MaterialRef& m : n->mesh->materials)
                if (m) m = GreyMat(m);
        }
        for (NodeHandle c : n->children) grey(c);
    };
    grey(v.modelT);
    if (SceneNode* t = scene.Get(scene.FindChild(v.num, "Text")); t && t->text) t->text->text = "?";
    if (SceneNode* r = scene.Get(scene.FindChild(v.num, "Ring")); r && r->mesh)
        r->mesh->materials = {SpriteMat("numringgrey", {0.372f, 0.39f, 0.42f, 1.0f})};
    if (SceneNode* a = scene.Get(v.arrow); a && a->mesh)
        a->mesh->materials = {UnlitCol("arrowgrey", {0.848f, 0.86f, 0.88f, 1.0f})};
}

void TarvaneGame::ShowTrueLook(Vehicle& v) {
    // A node that is gone by now is skipped, and the others still get their materials.
    for (size_t i = 0; i < v.mysR.size() && i < v.mysM.size(); ++i)
        if (SceneNode* n = scene.Get(v.mysR[i]); n && n->mesh) n->mesh->materials = v.mysM[i];
    v.mysR.clear();
    v.mysM.clear();
    if (SceneNode* t = scene.Get(scene.FindChild(v.num, "Text")); t && t->text)
        t->text->text = std::to_string(v.cap);
    if (SceneNode* r = scene.Get(scene.FindChild(v.num, "Ring")); r && r->mesh) {
        glm::vec4 c = PaletteColor(v.color);
        r->mesh->materials = {
            SpriteMat("numring" + std::to_string(v.color), {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, 1.0f})};
    }
    // The coloured arrow is looked up but not made here: without a cached entry the arrow keeps
    // what it shows.
    if (MaterialRef arrow = Cached("arrow" + std::to_string(v.color)))
        if (SceneNode* a = scene.Get(v.arrow); a && a->mesh) a->mesh->materials = {arrow};
}

}  // namespace tarvane
