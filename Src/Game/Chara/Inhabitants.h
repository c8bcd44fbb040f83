// The play scene's share of teardown for the field's inhabitants: people,
// attacking and chasing enemies (with their bullets and states), enemy trees
// and the score counter. Game::Release calls it; each list is left empty and
// the counter pointer null, so a second call deletes nothing.
#pragma once

class Game;

void DeleteInhabitants(Game& game);
