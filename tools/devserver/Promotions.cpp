/*
 * Tells game clients which other games to promote and serves the banner pictures. One constant
 * table of games feeds the list and the banner lookup, so a banner address given out by the list
 * leads back to a file named by the same key. The list and the no-lives record are built anew for
 * each request and banners are read from disk each time, so nothing is cached here. The routes
 * must be registered on a server before it can answer for them.
 */
#include "devserver/Promotions.h"

#include <httplib.h>

#include <fstream>
#include <sstream>

namespace devserver {

using nlohmann::json;

namespace {

// The key is at once the JSON member name, the banner's file name and its URL part, so it must be
// lowercase letters only to match the banner route.
struct Game {
    const char* key;
    const char* id;
    const char* name;
    const char* store;
};

// Other games of the same (made-up) studio; the banners are drawn by tools/art.
const Game kGames[] = {
    {"harbour", "bh", "Bubble Harbour", "bubbleharbour"},
    {"garden", "gt", "Garden Tiles", "gardentiles"},
    {"pilots", "sp", "Star Pilots", "starpilots"},
    {"manor", "mm", "Mystery Manor", "mysterymanor"},
};

} // namespace

// base is called on every list(), so the address it returns may change between requests.
Promotions::Promotions(std::function<std::string()> base, std::string bannerDir)
    : base_(std::move(base)), dir_(std::move(bannerDir))
{
}

json Promotions::list() const
{
    // The array carries the display order, because a json object sorts its keys: harbour, garden,
    // pilots, manor would come out as garden, harbour, manor, pilots.
    json order = json::array(), games = json::object();
    const std::string b = base_();
    for (const Game& g : kGames) {
        order.push_back(g.key);
        json record = {{"gameId", g.id},
                       {"gameName", g.name},
                       {"picMed", b + "/xpromo/banners/" + g.key + ".png"},
                       {"iosUrl", std::string("https://apps.apple.com/app/") + g.store},
                       {"googleUrl", std::string("market://details?id=com.ferrow.") + g.store}};
        // One game is not sold in the Amazon store.
        if (std::string(g.key) != "manor")
            record["awsUrl"] = std::string("amzn://apps/android?p=com.ferrow.") + g.store;
        games[g.key] = record;
    }
    return {{"gamesOrder", order}, {"gamesList", games}};
}

json Promotions::noLivesRecord(const std::string& platform) const
{
    // The Android store sells the garden game; the others lead with the pilots.
    // "text" for clients that read only it; "texts" by locale id, so each player reads the title
    // in the language chosen.
    const json texts = {
        {"en", "Out of lives? Play one of our other games while they refill!"},
        {"de", "Keine Leben mehr? Spiel eines unserer anderen Spiele, bis sie wieder aufgefüllt sind!"},
        {"fr", "Plus de vies ? Joue à l'un de nos autres jeux pendant qu'elles se rechargent !"},
        {"es", "¿Sin vidas? ¡Juega a uno de nuestros otros juegos mientras se recargan!"},
        {"it", "Vite finite? Gioca a uno dei nostri altri giochi mentre si ricaricano!"},
        {"pt", "Sem vidas? Joga um dos nossos outros jogos enquanto elas recarregam!"},
        {"sv", "Slut på liv? Spela ett av våra andra spel medan de fylls på!"},
        {"nl", "Geen levens meer? Speel een van onze andere spellen terwijl ze weer aanvullen!"},
        {"nb", "Tom for liv? Spill et av våre andre spill mens de fylles opp igjen!"},
        {"ro", "Ai rămas fără vieți? Joacă unul dintre celelalte jocuri ale noastre până se reîncarcă!"},
    };
    // Both ids must exist in kGames, and "en" must stay in texts, since reading a missing key of a
    // const json is undefined.
    return {{"text", texts["en"]}, {"texts", texts}, {"game_name", platform == "android" ? "gt" : "sp"}};
}

std::string Promotions::bannerFile(const std::string& name) const
{
    // The path is built from the table's key: "garden" gives dir_ + "/garden.png", an unknown name
    // an empty string.
    for (const Game& g : kGames)
        if (name == g.key)
            return dir_ + "/" + g.key + ".png";
    return {};
}

// The handlers keep this, so the object must outlive the server's use of them.
void Promotions::routes(httplib::Server& s)
{
    s.Get("/xpromo", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(list().dump(), "application/json");
    });
    s.Get(R"(/xpromoApi/(ios|android))", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content(noLivesRecord(req.matches[1]).dump(), "application/json");
    });
    s.Get(R"(/xpromo/banners/([a-z]+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string file = bannerFile(req.matches[1]);
        std::ifstream in(file, std::ios::binary);
        // An unknown name and a missing file both end here as 404.
        if (file.empty() || !in) {
            res.status = 404;
            return;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        res.set_content(ss.str(), "image/png");
    });
}

} // namespace devserver
