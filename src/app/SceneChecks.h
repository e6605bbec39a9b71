#pragma once
#include <string>
#include <vector>

namespace droplet {

class World;
class Scene;

// What the game's components expect of the scene they are in, checked on a
// built (not yet woken) scene by `droplet --validate`: a level needs an
// object tagged "Player" with the player motor and one tagged "ground" with
// the ground recycler, a target that is not negative, a countdown above
// zero, every sound its components play (SoundSynth::Recipes) in the audio
// manager's table, and water-ball groups with enough balls; in any scene,
// power-up spawners with templates, a player and a spawn interval above 0,
// explosions whose minForce is not above maxForce, and holes with a trigger
// volume on their own object (templates included), segment generators with
// templates of each kind, segment lengths above 0, spawn points of a kind
// that has piece templates and piece templates that their pool can reuse
// (and, in a level, SHOW_COLLIDER off); a main menu needs level
// buttons in every section, each loading a scene of the build list, and
// social links (settings.json) that open. No scene holds an AdManager or a
// PlayerProgressManager: the app's services object has the game's one.
class SceneChecks {
public:
    // Appends one message per problem, each naming the file.
    static void Check(const World& world, const Scene& scene, const std::string& file, std::vector<std::string>& out);
};

}  // namespace droplet
