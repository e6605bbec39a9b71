#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "track/Piece.h"

namespace droplet {

class GameObject;
class Segment;

// The segment generator, one per scene that builds its track: it lays
// copies of its segment templates end to end along +z (under its own
// object, which sits at the world origin), keeping the track
// DISTANCE_BEFORE_SPAWN ahead of the main camera, and hides the oldest once
// MAX_SEGMENTS_ON_SCREEN are active. After each ordinary segment a draw
// decides whether a transition follows: never before the fourth of a run,
// always after the sixth. Each segment is drawn among the templates whose
// begin heights meet the track's end heights in at least one lane (the first
// template when none does). Segment and piece copies are pooled and reused,
// never destroyed. Every draw is the world's random generator, and the track
// moves on with the camera's position, not with frames, so a seed gives the
// same track at any frame rate.
//
// Bad data (see Problems) stops it: one log line at Start, and the track is
// never extended.
class LevelManager : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<LevelManager>& type);

    // The generator of the current scene; a new one takes over.
    static inline Ref<LevelManager> Instance;

    static constexpr float DISTANCE_BEFORE_SPAWN = 90.0f;  // look-ahead from the camera's z
    static constexpr int INITIAL_SEGMENT = 10;             // generation steps at Start
    static constexpr int MAX_SEGMENTS_ON_SCREEN = 15;      // active count at which the oldest goes

    // Whether the marker meshes of the spawn points are drawn (off in shipped levels).
    bool SHOW_COLLIDER = true;

    // Piece templates of each kind; a template's position is its visualIndex.
    std::vector<Ref<Piece>> fireBall;
    std::vector<Ref<Piece>> clayWall;
    // Segment templates; a template's position is its id. Neither may be empty.
    std::vector<Ref<Segment>> availableSegments;
    std::vector<Ref<Segment>> availableTransition;

    // Run-time state, set by the code (read-only to scene files).
    Ref<GameObject> cameraContainer;  // the main camera's object, taken at Awake
    int amountOfActiveSegments = 0;   // placed and not yet hidden
    int continousSegments = 0;        // ordinary segments since the last transition
    int currentSpawn = 0;             // local z where the next segment starts
    int y1 = 0, y2 = 0, y3 = 0;       // end heights of the last segment placed
    std::vector<Ref<Piece>> pieces;      // every piece copy ever made, in creation order
    std::vector<Ref<Segment>> segments;  // every segment copy ever made, most recently placed first
    bool stopped = false;                // bad data or no camera: the track is not extended

    void Awake() override;
    // Checks the data (Problems), then makes INITIAL_SEGMENT generation steps.
    void Start() override;
    // One generation step when the track ends less than
    // DISTANCE_BEFORE_SPAWN ahead of the camera, then one hide at most.
    void Update() override;

    // A free copy of template id of the kind (made when none is free), moved
    // to the front of segments. Null for an id outside the list.
    Segment* GetSegment(int id, bool transition);
    // A free copy of the piece template of kind pt and look visualIndex, made
    // when none is free; returned inactive. Null when there is no such template.
    Piece* getPiece(PieceType pt, int visualIndex);
    // The piece templates of a kind (empty for none).
    const std::vector<Ref<Piece>>& PieceTemplates(PieceType pt) const;

    // One ordinary segment, and a transition when the draw says so.
    void GenerationStep();

    // What stops the generator, one message each: an empty or unset template
    // list entry, a segment length of 0 or less, a spawn point of kind none
    // or of a kind whose piece list is empty. Used at Start and by
    // droplet --validate.
    std::vector<std::string> Problems() const;
    // Piece templates whose kind or visualIndex is not their list and
    // position: their copies are never reused, so every placement makes a
    // new one. Reported by droplet --validate.
    std::vector<std::string> PoolLeaks() const;

private:
    void PlaceSegment(bool transition);
    void HideOldest();
};

}  // namespace droplet
