// The part registry as the show start uses it: the parts registered for the draw slots, each
// loading only into the slots the slot map gives it (textures, programs, models and the pictures
// of its models), with the generated data.
#include "core/part_registry.h"
#include "core/show_context.h"
#include "core/slot_map.h"
#include "mesh/model_slots.h"
#include "render/render_target.h"
#include "support/gl_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

TEST(PartRegistry, TheOpeningIsRegisteredInTheFirstDrawSlot)
{
    const PartRegistration* crystal = RegisteredPart(kCrystalDrawSlot);
    ASSERT_NE(crystal, nullptr);
    EXPECT_EQ(crystal->drawSlot, kCrystalDrawSlot);
    EXPECT_EQ(crystal->slots, &kCrystalSlots);
    EXPECT_STREQ(crystal->create()->ClassName(), "CrystalPart");
    EXPECT_EQ(crystal->create(), crystal->create()) << "one part per slot";
    EXPECT_EQ(RegisteredPart(-1), nullptr);
    EXPECT_EQ(RegisteredPart(kDrawSlots), nullptr);
}

// Which model slot a texture table entry of a model's own pictures belongs to; -1 for others.
int ModelOfPictureEntry(int entry)
{
    if (entry < ModelColourSlot(0, 0) || entry >= ModelColourSlot(kModelSlotCount, 0)) return -1;
    return (entry - ModelColourSlot(0, 0)) / 100;
}

TEST(PartRegistry, EveryRegisteredPartLoadsOnlyIntoItsOwnSlots)
{
    std::filesystem::current_path(QUILLABY_BINARY_DIR);  // the generated data folder
    ASSERT_TRUE(testgl::EnsureWindowContext());
    for (int drawSlot = 0; drawSlot < kDrawSlots; ++drawSlot) {
        const PartRegistration* registration = RegisteredPart(drawSlot);
        if (!registration) continue;
        ShowPart* part = registration->create();
        SCOPED_TRACE(part->ClassName());
        ASSERT_NE(registration->slots, nullptr);
        const SceneSlots& own = *registration->slots;

        auto context = std::make_unique<ShowContext>();  // empty tables: what is filled is the part's
        context->loadingSlots = registration->slots;
        part->Load(*context);

        for (int r = 0; r < kModelSlotCount; ++r) {
            const bool loaded = !context->modelSlots[r].reader.meshes.empty();
            EXPECT_TRUE(!loaded || own.OwnsModel(r)) << "model slot " << r;
        }
        for (int s = 0; s < kProgramSlotCount; ++s) {
            EXPECT_TRUE(!context->programTable.programs[s] || own.OwnsProgram(s)) << "program slot " << s;
        }
        for (int entry = 0; entry < kTextureSlotCount; ++entry) {
            if (!context->textureSlots.names[entry]) continue;
            const int model = ModelOfPictureEntry(entry);
            const bool owned = model >= 0 ? own.OwnsModel(model) : own.OwnsTexture(entry);
            EXPECT_TRUE(owned) << "texture slot " << entry << (model >= 0 ? ", a picture of a model" : "");
        }
    }
}

TEST(SlotMap, NoTwoPartsShareASlot)
{
    const SceneSlots* all[] = {&kLoadingSlots, &kShowStartSlots, &kCrystalSlots, &kHangingGardenSlots,
                               &kBlobSlots, &kGlassBoxSlots, &kTentacleSlots};
    auto overlap = [](const SlotRange& a, const SlotRange& b) {
        return a.first <= a.last && b.first <= b.last && a.first <= b.last && b.first <= a.last;
    };
    for (const SceneSlots* a : all)
        for (const SceneSlots* b : all) {
            if (a == b) continue;
            SCOPED_TRACE(std::string(a->owner) + " and " + b->owner);
            for (const SlotRange& x : a->textures)
                for (const SlotRange& y : b->textures) EXPECT_FALSE(overlap(x, y)) << "textures";
            for (const SlotRange& x : a->programs)
                for (const SlotRange& y : b->programs) EXPECT_FALSE(overlap(x, y)) << "programs";
            EXPECT_FALSE(overlap(a->models, b->models)) << "models";
        }
}

}  // namespace
